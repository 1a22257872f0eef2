// Four blades of the incoming picture open around the centre.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    float turn = 2.0 - 2.0 * progress;
    float c = atan(uv.y - 0.5, uv.x - 0.5) + turn;
    float m = mod(c, 3.1415 / 2.0);
    gl_FragColor = sign(turn - m) > 0.0 ? texture2D(mSample0, uv) : texture2D(mSample1, uv);
}
