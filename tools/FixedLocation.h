#pragma once
// The pointer position lives in the image store, whose path hit tests take it.
#include "imagestore/FixedLocation.h"
