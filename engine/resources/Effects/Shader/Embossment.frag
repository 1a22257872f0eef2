// Embossment: a grey relief from the brightness difference across the diagonal, lit from the
// top left; flat areas become middle grey.
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

float luma(vec4 c)
{
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}

void main()
{
    float before = luma(texture2D(mSample0, textureCoord + u_offset[0]));
    float after = luma(texture2D(mSample0, textureCoord + u_offset[8]));
    float g = clamp(0.5 + 1.5 * (after - before), 0.0, 1.0);
    gl_FragColor = vec4(g, g, g, texture2D(mSample0, textureCoord).a);
}
