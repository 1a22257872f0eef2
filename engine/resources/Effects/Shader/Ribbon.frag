// Rows rippled up and down by a sine across the width; rows pulled in from outside are black.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
uniform float u_swing;
uniform float u_frequency;
varying vec2 textureCoord;

vec2 correctCoord(vec2 q)
{
    return clamp(q, 0.0, 1.0);
}

void main()
{
    vec2 size = u_resolution;
    float f = (u_frequency / 0.2) * 3.1415926 / size.x;
    float y = gl_FragCoord.y + u_swing * 100.0 * sin(f * gl_FragCoord.x);
    if (y < 0.0 || y >= size.y)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = texture2D(mSample0, correctCoord(vec2(gl_FragCoord.x / size.x, y / size.y)));
}
