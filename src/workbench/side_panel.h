// The field editor of the amount, bond and term side panels.
#pragma once

void side_panel_loop();
