# Sourced by lib.sh: the caption and text of every box the program shows, by a short
# name, the one place the end-to-end checks spell them.
# shellcheck shell=bash

# Prints the caption of box $1; fails (status 1) for a name not listed.
box_caption() {
    case "$1" in
    model | shader | no-opengl-4 | window) echo "Error" ;;
    vs-compile) echo "../Torvex/light.vs" ;;
    ps-compile) echo "../Torvex/light.ps" ;;
    link) echo "Linker Error" ;;
    *) return 1 ;;
    esac
}

# Prints the text of box $1; fails (status 1) for a name not listed.
box_text() {
    case "$1" in
    model) echo "Could not initialize the model object." ;;
    shader) echo "Could not initialize the light shader object." ;;
    vs-compile | ps-compile) echo "Error compiling shader.  Check shader-error.txt for message." ;;
    link) echo "Error compiling linker.  Check linker-error.txt for message." ;;
    no-opengl-4) echo "Could not initialize OpenGL, check if video card supports OpenGL 4.0." ;;
    window) echo "Could not initialize the window." ;;
    *) return 1 ;;
    esac
}
