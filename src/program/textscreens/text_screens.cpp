// SPDX-License-Identifier: MIT
// Compiles the embedded screens once, so that a screen file of the wrong size stops the build
// here rather than in whichever file happens to include them first.
#include "program/textscreens/text_screens.h"
