// Black and white through a contrast curve.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform float u_strength;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    float g = dot(c.rgb, vec3(0.3, 0.6, 0.1));
    vec3 t = vec3(texture2D(mSample1, vec2(g, 0.16666)).r);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), c.a);
}
