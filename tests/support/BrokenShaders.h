// Ways to break a data copy's shaders: a statement that does not compile, a link that fails.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scene/SceneTexts.h"
#include "tests/support/DataTree.h"

namespace testing_support {

// The text with its first `from` replaced by `to`; a `from` the text lacks fails the test,
// since the committed data has changed under it.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the committed data no longer has: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Breaks a shader's source by adding a statement at the start of its main.
inline void addToMain(const DataTree& data, const char* file, const std::string& statement) {
    data.write(file, replaced(data.read(file), "void main(void)\n{\n",
                              "void main(void)\n{\n    " + statement + "\n"));
}

// Each shader compiles alone, but the fragment shader calls a function that
// no stage defines.
inline void breakTheLink(const DataTree& data) {
    const char* const file = sceneText::fragmentShaderFile;
    data.write(file, replaced(data.read(file), "void main(void)\n",
                              "vec4 unresolvedShade(vec2 at);\n\nvoid main(void)\n"));
    addToMain(data, file, "if (unresolvedShade(texCoord).x > 2.0) discard;");
}

}  // namespace testing_support
