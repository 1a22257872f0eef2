// A grey sketch: each pixel's grey relative to the brightest grey around it.
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

float grey(vec4 c)
{
    return dot(c.rgb, vec3(0.114, 0.587, 0.299));
}

void main()
{
    float mx = 0.0;
    for (int i = 0; i < 9; ++i)
        mx = max(mx, grey(texture2D(mSample0, textureCoord + u_offset[i])));
    float g = grey(texture2D(mSample0, textureCoord + u_offset[4])) / mx;
    gl_FragColor = vec4(g, g, g, 1.0);
}
