// Placeholder artwork.
#include "platform/artwork.h"

const uint32_t Image1Pixels[Image1Width * Image1Height] = {};
const uint32_t IconPixels[IconSize * IconSize] = {};
