// Placeholder: the console's base colours.
#include "gamedata/game_dat.h"

const uint8_t BaseColourData[192] = {};
