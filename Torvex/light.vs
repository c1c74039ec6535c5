// Torvex vertex shader: places the model's vertex on the screen and hands the
// texture coordinate and the world-space normal on to the fragment shader.
#version 400

in vec3 inputPosition;
in vec2 inputTexCoord;
in vec3 inputNormal;

out vec2 texCoord;
out vec3 normal;

// The matrices arrive row-major and untransposed, so GLSL sees each one
// transposed: multiplying on the left applies them in the program's
// row-vector order (world, then view, then projection).
uniform mat4 worldMatrix;
uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;

void main(void)
{
    gl_Position = projectionMatrix * viewMatrix * worldMatrix * vec4(inputPosition, 1.0);
    texCoord = inputTexCoord;
    // The world matrix only turns the model, so its upper 3x3 turns the normal.
    normal = normalize(mat3(worldMatrix) * inputNormal);
}
