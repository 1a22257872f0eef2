// A cube turns from the outgoing face to the incoming one, shrinking a little at half time,
// above a floor that reflects both faces.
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

// Perspective skew of a face towards side 0 (left edge fixed) or side 1 (right edge fixed).
vec2 skew(vec2 p, float perspective, float side)
{
    float x = side == 0.0 ? p.x : 1.0 - p.x;
    return vec2(p.x, (p.y - 0.5 * (1.0 - perspective) * x) / (1.0 + (perspective - 1.0) * x));
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    float unzoom = 0.3 * 2.0 * (0.5 - abs(0.5 - progress));
    vec2 q = -unzoom / 2.0 + (1.0 + unzoom) * uv;
    vec2 fromP = skew((q - vec2(progress, 0.0)) / vec2(1.0 - progress, 1.0), 1.0 - 0.3 * progress, 0.0);
    vec2 toP = skew(q / vec2(progress, 1.0), 0.3 * progress * progress + 0.7, 1.0);
    vec4 black = vec4(0.0, 0.0, 0.0, 1.0);
    if (inBounds(fromP)) {
        gl_FragColor = mix(black, texture2D(mSample0, fromP), edgeFade(fromP));
    } else if (inBounds(toP)) {
        gl_FragColor = mix(black, texture2D(mSample1, toP), edgeFade(toP));
    } else {
        vec4 colour = addReflection(black, mSample0, fromP, 0.03);
        gl_FragColor = addReflection(colour, mSample1, toP, 0.03);
    }
}
