// The window's caption for a run that shows a file of the user's: "Torvex - model.glb",
// and after it what the user's last action came to ("Torvex - model.glb - saved ...").
#pragma once

#include <cstddef>

// The caption for the file at modelPath (UTF-8, any folder separators), with the note
// after it where note is not empty; the application's name alone where modelPath is
// empty, or where the rest cannot be shown (not UTF-8, or longer than capacity).
void composeCaption(const char* modelPath, const char* note, wchar_t* caption,
                    std::size_t capacity);
