// The option workbench (menu item 1).
#pragma once

void option_screen();
