// A colour dodge of the picture screened with charcoal strokes. The strength is declared for
// the description's sake and not applied.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform float u_strength;
varying vec2 textureCoord;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec4 base = c / clamp(1.0 - vec4(0.2863, 0.2863, 0.2863, 1.0), 0.000001, 1.0);
    vec4 strokes = 0.5 * texture2D(mSample1, textureCoord);
    gl_FragColor = 1.0 - (1.0 - base) * (1.0 - strokes);
}
