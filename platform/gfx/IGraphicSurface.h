#pragma once
// The pixels a graphic context draws into: a window's backing image or a
// memory presentation space. Opaque outside the layer.
class IGraphicSurface;
