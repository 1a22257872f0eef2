// The outgoing picture rushes towards the viewer while the incoming one grows out of the
// centre.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 size = u_resolution;
    vec2 centred = gl_FragCoord.xy - size / 2.0;
    if (progress >= 1.0) {
        gl_FragColor = texture2D(mSample1, textureCoord);
        return;
    }
    float f = 1.0 + 10.0 * progress;
    vec4 magnified = texture2D(mSample0, (centred / f + size / 2.0) / size);
    vec2 incoming = size * progress;
    bool minimumSize = incoming.x > 5.0;
    if (minimumSize && abs(centred.y) < incoming.y / 2.0 && abs(centred.x) < incoming.x / 2.0)
        gl_FragColor = texture2D(mSample1, (centred / progress + size / 2.0) / size);
    else
        gl_FragColor = magnified;
}
