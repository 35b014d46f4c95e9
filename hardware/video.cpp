// Placeholder: colour tables and frame presentation.
#include "hardware/nes_hardware.h"

VideoState Video;

void Video_BuildColourTables() {}
void Video_FillBaseColours() {}
void Video_PresentFrame() {}
