// A band around the middle line shows a vertical gradient between the pictures; it widens
// until half time, then narrows over the incoming picture.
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
    float alpha = progress < 0.5 ? 0.0 : 1.0;
    float y = abs(uv.y - 0.5);
    if (y < min(progress, 1.0 - progress))
        alpha = 2.0 * y;
    gl_FragColor = mix(texture2D(mSample0, uv), texture2D(mSample1, uv), alpha);
}
