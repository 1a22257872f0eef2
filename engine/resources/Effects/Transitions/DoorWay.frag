// The outgoing picture opens like a pair of doors onto the incoming one, which approaches
// from the depth above a reflecting floor.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

bool inBounds(vec2 p)
{
    return p.x > 0.0 && p.y > 0.0 && p.x < 1.0 && p.y < 1.0;
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    float g = 2.0 * abs(uv.x - 0.5) - progress;
    vec2 pfr = vec2(-1.0, -1.0);
    if (g > 0.0) {
        pfr = uv + vec2(uv.x > 0.5 ? -0.5 * progress : 0.5 * progress, 0.0);
        float d = 1.0 / (1.0 + 0.4 * progress * (1.0 - g));
        pfr.y = (pfr.y - d / 2.0) * d + d / 2.0;
    }
    float size = mix(1.0, 3.0, 1.0 - progress);
    vec2 pto = (uv - 0.5) * size + 0.5;
    if (inBounds(pfr)) {
        gl_FragColor = texture2D(mSample0, pfr);
    } else if (inBounds(pto)) {
        gl_FragColor = texture2D(mSample1, pto);
    } else {
        vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
        vec2 projected = vec2(pto.x, -1.2 * pto.y - 0.02);
        if (inBounds(projected))
            colour += texture2D(mSample1, projected) * 0.4 * (1.0 - projected.y);
        gl_FragColor = colour;
    }
}
