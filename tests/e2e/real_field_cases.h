// Edits of the real-terminal tests, one per monster: open a field with its command key, press
// keys in it, accept with Enter. What the save then holds is the judge.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/real_editor.h"

struct FieldCase {
    std::string what;
    std::string command;                       // "1" to "7"
    std::vector<std::string> keys;             // pressed in the field, before Enter
    std::function<void(EnemyRecord&)> expect;  // the record as the save must hold it
};

FieldCase text_case(std::string what, std::vector<std::string> keys, const std::string& saved_name);
FieldCase strength_case(std::string what, std::vector<std::string> keys, int32_t saved);

// Runs the cases on the monsters from the first on (level by level), then saves with Esc and Y
// and checks every record: the cases' as they expect, all others untouched.
void run_field_cases(RealEditorTest& test, RealTerminal& terminal, const std::vector<FieldCase>& cases);
