// Ways to break the shader sources of a data copy: a statement that does not compile, or
// a program whose stages compile alone but do not link.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/SceneSession.h"

namespace testing_support {

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the committed data no longer has: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Breaks a shader's source by adding a statement at the start of its main.
inline void addToMain(const DataTree& data, const std::string& file, const std::string& statement) {
    data.write(file, replaced(data.read(file), "void main(void)\n{\n",
                              "void main(void)\n{\n    " + statement + "\n"));
}

// Each shader compiles alone, but the fragment shader calls a function that
// no stage defines.
inline void breakTheLink(const DataTree& data) {
    data.write("light.ps", replaced(data.read("light.ps"), "void main(void)\n",
                                    "vec4 unresolvedShade(vec2 at);\n\nvoid main(void)\n"));
    addToMain(data, "light.ps", "if (unresolvedShade(texCoord).x > 2.0) discard;");
}

}  // namespace testing_support
