// The pictures swap places in depth: the outgoing one recedes to the left while the incoming
// one comes forward from the right, above a reflecting floor.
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

// Fades the top and bottom 1 % rows of a face to black.
float edgeFade(vec2 p)
{
    if (p.y >= 0.99)
        return 1.0 - smoothstep(0.99, 1.0, p.y);
    if (p.y <= 0.01)
        return smoothstep(0.0, 0.01, p.y);
    return 1.0;
}

// Adds the reflection of one face, projected onto the floor below it, to the running colour.
vec4 addReflection(vec4 colour, sampler2D picture, vec2 p, float lift)
{
    vec2 projected = vec2(p.x, -1.2 * p.y - lift);
    if (inBounds(projected)) {
        colour += texture2D(picture, projected) * 0.4 * (1.0 - projected.y);
        if (projected.y <= 0.01)
            colour = mix(vec4(0.0, 0.0, 0.0, 1.0), colour, smoothstep(0.0, 0.01, projected.y));
    }
    return colour;
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    float size = mix(1.0, 3.0, progress);
    float k = 0.2 * progress;
    vec2 pfr = (uv - vec2(0.0, 0.5)) * vec2(size / (1.0 - 0.2 * progress), size / (1.0 - size * k * uv.x))
               + vec2(0.0, 0.5);
    float sizeTo = mix(1.0, 3.0, 1.0 - progress);
    float kTo = 0.2 * (1.0 - progress);
    vec2 pto = (uv - vec2(1.0, 0.5))
                   * vec2(sizeTo / (1.0 - 0.2 * (1.0 - progress)), sizeTo / (1.0 - sizeTo * kTo * (0.5 - uv.x)))
               + vec2(1.0, 0.5);
    vec4 black = vec4(0.0, 0.0, 0.0, 1.0);
    bool fromFront = progress < 0.5;
    if (fromFront && inBounds(pfr)) {
        gl_FragColor = mix(black, texture2D(mSample0, pfr), edgeFade(pfr));
    } else if (inBounds(pto)) {
        gl_FragColor = mix(black, texture2D(mSample1, pto), edgeFade(pto));
    } else if (!fromFront && inBounds(pfr)) {
        gl_FragColor = mix(black, texture2D(mSample0, pfr), edgeFade(pfr));
    } else {
        vec4 colour = addReflection(black, mSample0, pfr, 0.02);
        gl_FragColor = addReflection(colour, mSample1, pto, 0.02);
    }
}
