// Shared vertex stage of every effect program. Positions are canvas pixels (origin top-left,
// y downwards); texture coordinates run from -1 to 1 with (-1, -1) at the bottom-left.
attribute vec2 position;
attribute vec2 a_texCoord;

uniform vec2 u_resolution;
uniform float u_first;

varying vec2 textureCoord;
varying vec2 texCoord;

void main()
{
    vec2 clip = (position / u_resolution) * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
    textureCoord = a_texCoord * 0.5 + 0.5;
    texCoord = textureCoord;
    // A picture uploaded top row first is mirrored so it shows upright; texCoord never is.
    if (u_first == 1.0)
        textureCoord = vec2(textureCoord.x, 1.0 - textureCoord.y);
}
