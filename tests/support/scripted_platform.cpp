#include "support/scripted_platform.h"

#include "platform/console_output.h"
#include "platform/screen_copy.h"

#include "platform/key_decoder.h"

void ScriptedPlatform::type(const std::string& text)
{
    for (char c : text) keys.push_back(key_word_of_char(static_cast<unsigned char>(c)));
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

std::string ScriptedPlatform::screen_drawing()
{
    ConsoleOutput console;
    ScreenCopy copy(console);
    copy.set_plain(false);
    copy.write(output.data(), output.size());
    return copy.drawing();
}
