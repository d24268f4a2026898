// SPDX-License-Identifier: MIT
// The window's icon: the program's own, built in, so that it shows wherever the program is run
// from (the installed copy of it is for the desktop's menus).
#pragma once

#include <SDL.h>

namespace zdn {

void SetWindowIcon(SDL_Window* window);

}  // namespace zdn
