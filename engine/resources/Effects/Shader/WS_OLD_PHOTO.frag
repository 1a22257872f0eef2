// A soft old photograph: a small blur averaged with a stretched grey level, in a worn frame.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
varying vec2 textureCoord;

vec4 sampleAt(int i)
{
    // Columns and rows at -3, -1 and +1 pixels; sample 4 lies at (-1, -1).
    float column = floor(mod(float(i), 3.0));
    float row = floor(float(i) / 3.0);
    vec2 pixels = vec2(column == 0.0 ? -3.0 : 2.0 * column - 3.0, row == 0.0 ? -3.0 : 2.0 * row - 3.0);
    return texture2D(mSample0, textureCoord + pixels / u_resolution);
}

void main()
{
    vec4 s0 = sampleAt(0);
    vec4 s1 = sampleAt(1);
    vec4 s2 = sampleAt(2);
    vec4 s3 = sampleAt(3);
    vec4 s4 = sampleAt(4);
    vec4 s5 = sampleAt(5);
    vec4 s6 = sampleAt(6);
    vec4 s7 = sampleAt(7);
    vec4 s8 = sampleAt(8);
    vec3 blur = (16.0 * (s0.rgb + s2.rgb + s6.rgb + s8.rgb) + 26.0 * (s1.rgb + s3.rgb + s5.rgb + s7.rgb)
                 + 41.0 * s4.rgb) / 209.0;
    float g = clamp(dot(s4.rgb, vec3(0.299, 0.587, 0.114)), 50.0 / 255.0, 200.0 / 255.0);
    float level = (g - 50.0 / 255.0) / (150.0 / 255.0);
    vec4 result = vec4((blur + level) / 2.0, s4.a);
    vec4 frame = texture2D(mSample1, textureCoord);
    gl_FragColor = mix(result, frame, frame.a);
}
