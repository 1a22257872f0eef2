// A wash: the picture brightened twice over, darkened along its edges (Sobel gradient).
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

void main()
{
    vec3 s[9];
    for (int i = 0; i < 9; ++i)
        s[i] = texture2D(mSample0, textureCoord + u_offset[i]).rgb;
    vec3 gx = -s[0] - 2.0 * s[3] - s[6] + s[2] + 2.0 * s[5] + s[8];
    vec3 gy = -s[0] - 2.0 * s[1] - s[2] + s[6] + 2.0 * s[7] + s[8];
    vec3 e = sqrt(gx * gx + gy * gy);
    float grey = 1.0 - dot(e, vec3(0.114, 0.587, 0.299));
    vec4 c = texture2D(mSample0, textureCoord);
    gl_FragColor = vec4(2.0 * grey * c.rgb, c.a);
}
