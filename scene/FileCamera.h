// A camera a model file brings: the view from its node and the lens it gives, on a target of
// any shape.
#pragma once

#include "import/ModelMotion.h"
#include "math/Mat4.h"

// The view from a camera whose node's world (with the model's offset) is cameraWorld: the eye
// at its place, looking down its +z with its +y up. The node's scale is no part of the view.
// Where the node's transform has no direction left (scaled to nothing), the identity.
Mat4 fileCameraView(const Mat4& cameraWorld);

// The camera's lens on a target of this aspect (width over height), mapping its depths to 0
// to 1 as the program's own lens does. What the file's aspect frames is seen whole and
// undistorted on any target: a narrower one sees more above and below, a wider one more at
// the sides. A perspective without a far plane reaches to infinity; an orthographic one
// without one (which the file should not leave out) reaches farDefault.
Mat4 fileCameraProjection(const ModelCamera& camera, float targetAspect, float farDefault);
