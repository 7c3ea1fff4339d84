#include "imagestore/AppModelInterface.h"

namespace {
SimpleAppModel defaultModel;
}

AppModelInterface* theAppModel = &defaultModel;

void installAppModel(AppModelInterface* model) { theAppModel = model ? model : &defaultModel; }
