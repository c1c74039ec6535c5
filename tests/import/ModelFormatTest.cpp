// Which format a model file's name says, and what a refusal says this build opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "import/ModelFormats.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/support/NamedCases.h"

namespace {

using testing_support::PrintTo;

struct NameCase {
    const char* name;
    const char* path;
    ModelFormat format;
};

// The extension decides, in any case, after the last separator of either kind; a name
// without one (or with only a leading dot) is the mesh text, as it always was.
constexpr NameCase nameCases[] = {
    {"txt", "cube.txt", ModelFormat::meshText},
    {"txtInCapitals", "CUBE.TXT", ModelFormat::meshText},
    {"noExtension", "data/cube", ModelFormat::meshText},
    {"dotInAFolderOnly", "models.v2/cube", ModelFormat::meshText},
    {"dotInAWindowsFolderOnly", "C:\\models.v2\\cube", ModelFormat::meshText},
    {"leadingDotOnly", "data/.cube", ModelFormat::meshText},
    {"obj", "model.obj", ModelFormat::obj},
    {"objInMixedCase", "Model.ObJ", ModelFormat::obj},
    {"lastExtensionCounts", "model.txt.obj", ModelFormat::obj},
    {"gltf", "scene.gltf", ModelFormat::gltf},
    {"glbInCapitals", "scene.GLB", ModelFormat::glb},
    {"stl", "model.STL", ModelFormat::stl},
    {"ply", "scan.ply", ModelFormat::ply},
};

class ModelFormatOfName : public testing::TestWithParam<NameCase> {};

TEST_P(ModelFormatOfName, IsTheFormatItsExtensionSays) {
    EXPECT_EQ(modelFormatOf(GetParam().path), GetParam().format) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelFormatOfName, testing::ValuesIn(nameCases),
                         testing_support::caseName);

struct OtherCase {
    const char* name;
    const char* path;
};

constexpr OtherCase otherCases[] = {
    {"fbx", "model.fbx"},
    {"dae", "model.DAE"},
    {"trailingDot", "model."},
    {"objBackup", "model.obj.bak"},
};

class ModelFormatOfOtherName : public testing::TestWithParam<OtherCase> {};

// Assimp's where this build reads through Assimp, and no format where it does not.
TEST_P(ModelFormatOfOtherName, IsAssimpsWhereTheBuildHasIt) {
    const ModelFormat expected =
        canImport(ModelFormat::assimp) ? ModelFormat::assimp : ModelFormat::unknown;
    EXPECT_EQ(modelFormatOf(GetParam().path), expected) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelFormatOfOtherName, testing::ValuesIn(otherCases),
                         testing_support::caseName);

// The line as users have always read it, for the readers this build has.
TEST(ModelFormat, TheRefusalNamesExactlyWhatThisBuildOpens) {
    std::string expected = "this build opens .txt";
    if (canImport(ModelFormat::obj)) expected += ", .obj";
    EXPECT_EQ(canImport(ModelFormat::gltf), canImport(ModelFormat::glb));
    if (canImport(ModelFormat::gltf)) expected += ", .gltf, .glb";
    // The program's own readers, in every build.
    EXPECT_TRUE(canImport(ModelFormat::stl) && canImport(ModelFormat::ply));
    expected += ", .stl, .ply";
    if (canImport(ModelFormat::assimp)) {
        expected += " and, through Assimp, .fbx, .dae, .3ds and the other formats it reads";
    }
    EXPECT_EQ(formatsThisBuildOpens(), expected);
}

// Every format the import reads has its reader exactly where this build opens it; the mesh
// text's is the program's own, apart from the table.
TEST(ModelFormat, EachRowHasAReaderExactlyWhereThisBuildOpensIt) {
    for (const ModelFormat format :
         {ModelFormat::meshText, ModelFormat::obj, ModelFormat::gltf, ModelFormat::glb,
          ModelFormat::stl, ModelFormat::ply, ModelFormat::assimp, ModelFormat::unknown}) {
        const ModelFormatRow& row = modelFormatRow(format);
        EXPECT_EQ(row.format, format);
        const bool imported = format != ModelFormat::meshText;
        EXPECT_EQ(row.read != nullptr, imported && row.available) << static_cast<int>(format);
    }
}

// The mesh text is the program's own reader's: the import refuses it, whatever the name.
TEST(ModelFormat, TheImportRefusesTheMeshTextNamingWhatThisBuildOpens) {
    for (const char* path : {"cube.txt", "data/cube"}) {
        ImportedModel model;
        LoadFailure failure;
        EXPECT_FALSE(importModel(path, {}, model, failure)) << path;
        EXPECT_STREQ(failure.text(), formatsThisBuildOpens()) << path;
        EXPECT_TRUE(model.vertices.empty() && model.parts.empty()) << path;
    }
}

TEST(ModelFormat, AFormatThisBuildDoesNotOpenNamesWhatItOpens) {
    if (canImport(ModelFormat::assimp)) {
        GTEST_SKIP() << "this build hands every other extension to Assimp";
    }
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importModel("model.xyz-unknown", {}, model, failure));
    EXPECT_NE(std::strstr(failure.text(), "this build opens .txt, .obj, .gltf, .glb, .stl, .ply"),
              nullptr)
        << failure.text();
}

// --formats: a line for each format this build opens and none for another, and each extension
// a line names is read as that line's format.
TEST(ModelFormat, TheListingHasALinePerFormatWithExtensionsReadAsIt) {
    const std::string listing = formatListing();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t end = listing.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line ends with a newline";
        lines.push_back(listing.substr(at, end - at));
        at = end + 1;
    }
    std::vector<ModelFormat> opened;
    for (const ModelFormat format :
         {ModelFormat::meshText, ModelFormat::obj, ModelFormat::gltf, ModelFormat::glb,
          ModelFormat::stl, ModelFormat::ply, ModelFormat::assimp, ModelFormat::unknown}) {
        if (canImport(format)) opened.push_back(format);
    }
    ASSERT_EQ(lines.size(), opened.size()) << listing;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const ModelFormatRow& row = modelFormatRow(opened[k]);
        for (const char* extension : row.extensions) {
            if (extension == nullptr || *extension == '\0') continue;
            EXPECT_NE(lines[k].find(std::string(" ") + extension), std::string::npos);
            EXPECT_EQ(modelFormatOf((std::string("model") + extension).c_str()), opened[k]);
        }
    }
    EXPECT_NE(listing.find(".txt, or no extension"), std::string::npos);
    EXPECT_EQ(listing.find(".obj") != std::string::npos, canImport(ModelFormat::obj));
}

}  // namespace
