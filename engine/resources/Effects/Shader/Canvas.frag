// A charcoal sketch on paper: the grey picture screened onto the paper inside a soft ellipse,
// bare paper outside it.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
varying vec2 textureCoord;

void main()
{
    vec2 size = u_resolution;
    float m = max(size.x, size.y) / 2.0;
    float ratio = 0.55;
    float inner = max(ratio - 0.4, 0.0) * m;
    float outer = (1.1 * ratio + 0.1) * m;
    float d = length((textureCoord - 0.5) * size);
    float k = d > outer ? 0.0 : (outer - d) / (outer - inner);
    vec4 c = texture2D(mSample0, textureCoord);
    float grey = dot(c.rgb, vec3(0.114, 0.587, 0.299));
    vec4 paper = texture2D(mSample1, textureCoord);
    vec4 base = 1.0 - (1.0 - vec4(grey, grey, grey, 1.0)) * (1.0 - paper);
    gl_FragColor = mix(base, paper, 1.0 - k);
}
