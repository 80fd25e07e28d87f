// A screen's keys as a table: each key word with the action it runs.  A
// screen looks its key up and runs what it finds, or its action for every
// other key.
#pragma once

#include <cstddef>

template <typename Action>
struct KeyBinding {
    int key;        // key word (KeyWord, or the character of a plain key)
    Action action;  // what the key does on this screen
};

// The action of key in table, or otherwise when the table does not hold it.
template <typename Action, std::size_t count>
Action action_of(const KeyBinding<Action> (&table)[count], int key, Action otherwise)
{
    for (const KeyBinding<Action>& binding : table) {
        if (binding.key == key) return binding.action;
    }
    return otherwise;
}
