// Black and white: each pixel's luma (Rec. 601 weights).
uniform sampler2D mSample0;
varying vec2 textureCoord;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
