// Haze: the picture behind a pale blue-grey veil, with its contrast lowered.
uniform sampler2D mSample0;
varying vec2 textureCoord;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 veil = vec3(0.82, 0.86, 0.90);
    gl_FragColor = vec4(mix(c.rgb, veil, 0.4), c.a);
}
