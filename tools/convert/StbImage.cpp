// The one compiled copy of stb_image, with the messages meant for users.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
