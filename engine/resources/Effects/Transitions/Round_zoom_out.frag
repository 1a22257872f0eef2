// The incoming picture grows out of the centre inside a soft circle.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 q = (gl_FragCoord.xy - u_resolution / 2.0) / u_resolution.y;
    float t = smoothstep(progress - 0.15, progress + 0.15, length(q));
    gl_FragColor = mix(texture2D(mSample1, textureCoord), texture2D(mSample0, textureCoord), t);
}
