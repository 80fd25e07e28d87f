// The key words the platform's read_key gives and every screen's key table
// names: the 16-bit words of the PC keyboard.
#pragma once

// Key words (character alone for letters, digits and . - / ?; otherwise the
// BIOS word, scan code high and character low).
enum KeyWord : int {
    key_esc = 0x011B,
    key_esc_char = 0x001B,
    key_enter = 0x1C0D,
    key_backspace = 0x0E08,
    key_tab = 0x0F09,
    key_space = 0x3920,
    key_up = 0x4800,
    key_down = 0x5000,
    key_left = 0x4B00,
    key_right = 0x4D00,
    key_home = 0x4700,
    key_f1 = 0x3B00,
    key_f2 = 0x3C00,
    key_f3 = 0x3D00,
    key_f4 = 0x3E00,
    key_f5 = 0x3F00,
    key_f6 = 0x4000,
    key_f7 = 0x4100,
    key_f8 = 0x4200,
    key_f9 = 0x4300,
    key_f10 = 0x4400,
    key_alt_c = 0x2E00,
};
