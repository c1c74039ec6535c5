// torvex-assimp: the importer's child process as shipped.
#include "import/assimp/HelperProcess.h"

int main(int argc, char** argv) {
    return assimpHelperMain(argc, argv, nullptr);
}
