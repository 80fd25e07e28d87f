/*
 * Feeds program code scripted keys and records what it draws, for tests to check. Text drawn into
 * the grid comes back through an observer and is appended to text_writes, which wrote() and
 * texts_at() search. Cells hold a reserved attribute until they are drawn on, and drawn() collects
 * the bytes of those that no longer have it.
 */
#include "support/scripted_platform.h"

#include "platform/key_decoder.h"

ScriptedPlatform::ScriptedPlatform()
{
    wipe_screen();
    // The observer is a plain function with this object's address as context, so the object must
    // stay where it was constructed.
    screen().observe_text(
        [](void* context, int column, int row, const char* bytes, std::size_t count) {
            static_cast<ScriptedPlatform*>(context)->text_writes.push_back({column, row, std::string(bytes, count)});
        },
        this);
}

bool ScriptedPlatform::wrote(const std::string& text) const
{
    for (const TextWrite& w : text_writes) {
        if (w.text.find(text) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> ScriptedPlatform::texts_at(int column, int row) const
{
    std::vector<std::string> texts;
    for (const TextWrite& w : text_writes) {
        if (w.column == column && w.row == row) texts.push_back(w.text);
    }
    return texts;
}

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

void ScriptedPlatform::wipe_screen()
{
    ScreenGrid& g = screen();
    for (auto& row : g.cells) {
        for (auto& cell : row) cell = ScreenGrid::Cell{0, 0, ScreenGrid::Kind::single, unwritten};
    }
    // Moving each row's count on lets code that remembers an earlier count see the row as changed,
    // although the marks are cleared next.
    for (auto& changes : g.row_changes) ++changes;
    g.clear_marks();
}

std::string ScriptedPlatform::drawn() const
{
    std::string text;
    for (const auto& row : screen().cells) {
        for (const auto& cell : row) {
            if (cell.attr != unwritten) text.push_back(static_cast<char>(cell.first));
        }
    }
    return text;
}
