/*
 * Plays back queued keys through the platform's key calls and records palette changes as text
 * events.
 */
#include "frame/platform/scripted_platform.h"

void ScriptedPlatform::type(const std::string& text)
{
    // The unsigned type keeps bytes from 0x80 up positive; wait_key skips keys of 0 or less.
    for (unsigned char c : text) {
        if (c == '\r' || c == '\n') {
            keys.push_back(0x1C0D);
        } else if (c == ' ') {
            keys.push_back(0x3920);
        } else {
            keys.push_back(c);
        }
    }
}

void ScriptedPlatform::set_background_palette(int value)
{
    events.push_back("palette " + std::to_string(value));
}

int ScriptedPlatform::key_ready()
{
    ++polls;
    return keys.empty() ? 0 : 1;
}

int ScriptedPlatform::read_key()
{
    if (keys.empty()) return 0;
    int key = keys.front();
    keys.pop_front();
    return key;
}
