// The picture seen through a glass sphere in the middle of a lens rim.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_radius;
varying vec2 textureCoord;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    float r = 0.25 + 0.25 * u_radius;
    float k = u_resolution.y / u_resolution.x;
    vec2 p = vec2(textureCoord.x, textureCoord.y * k + 0.5 - 0.5 * k);
    vec2 fromCentre = p - vec2(0.5);
    float d = length(fromCentre);
    vec4 base = vec4(0.0);
    if (d <= r) {
        float depth = r * sqrt(1.0 - (d / r) * (d / r));
        vec3 normal = normalize(vec3(fromCentre, depth));
        vec3 bent = 2.0 * refract(vec3(0.0, 0.0, -1.0), normal, 0.75);
        base = texture2D(mSample0, (1.0 - bent.xy) / 2.0);
    }
    vec4 rim = texture2D(mSample1, fromCentre * (0.5 / r) + 0.5);
    vec4 result = base * (1.0 - rim.a) + rim * rim.a;
    gl_FragColor = vec4(result.rgb, c.a);
}
