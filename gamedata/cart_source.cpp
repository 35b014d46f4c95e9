/*
 * Defines the changeable image source, which points at the built-in arrays.
 */
#include "gamedata/game_dat.h"

CartSource GameImage = {BuiltInProgram, GameProgramSize, BuiltInPattern};
