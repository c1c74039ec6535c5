// The hook table, empty: the program runs the layer as it stands.
#include "sdlwin/layer/Hooks.h"

namespace sdlwin {

LayerHooks hooks;

}  // namespace sdlwin
