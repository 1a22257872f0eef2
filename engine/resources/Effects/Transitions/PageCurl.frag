// The outgoing page rolls up along a cylinder from the lower right, showing its grey back
// and a shadow, and reveals the incoming picture.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589793;
const float kScale = 512.0;

float amount;
float cylinderRadius;

vec2 rotation(vec2 p)
{
    return vec2(0.8660 * p.x + 0.5 * p.y + 0.12, -0.5 * p.x + 0.8660 * p.y + 0.258);
}

vec2 rrotation(vec2 p)
{
    return vec2(0.8660 * p.x - 0.5 * p.y + 0.15, 0.5 * p.x + 0.8660 * p.y - 0.5);
}

vec2 hitPoint(float angle, vec2 p)
{
    return rrotation(vec2(p.x, angle / (2.0 * kPi)));
}

bool inside(vec2 p)
{
    return p.x > 0.0 && p.y > 0.0 && p.x < 1.0 && p.y < 1.0;
}

vec4 antiAlias(vec4 c1, vec4 c2, float distanceToEdge)
{
    float e = kScale * distanceToEdge;
    if (e < 0.0)
        return c2;
    if (e > 2.0)
        return c1;
    float w = 1.0 - e / 2.0;
    return c1 + (c2 - c1) * w * w * w;
}

float distanceToEdge(vec2 p)
{
    float dx = p.x > 0.5 ? 1.0 - p.x : p.x;
    float dy = p.y > 0.5 ? 1.0 - p.y : p.y;
    bool outsideX = p.x < 0.0 || p.x > 1.0;
    bool outsideY = p.y < 0.0 || p.y > 1.0;
    if (p.x < 0.0)
        dx = -p.x;
    if (p.x > 1.0)
        dx = p.x - 1.0;
    if (p.y < 0.0)
        dy = -p.y;
    if (p.y > 1.0)
        dy = p.y - 1.0;
    if (outsideX && outsideY)
        return sqrt(dx * dx + dy * dy);
    return min(dx, dy);
}

vec4 incomingAtFragment()
{
    return texture2D(mSample1, gl_FragCoord.xy / u_resolution);
}

vec4 seeThrough(float yc, vec2 uv)
{
    float hitAngle = kPi - (acos(yc / cylinderRadius) - 2.0 * kPi * amount);
    vec2 s = hitPoint(hitAngle, rotation(uv));
    if (yc <= 0.0 && s.y > 0.0 && s.y < 0.008)
        return mix(texture2D(mSample0, s), incomingAtFragment(), 1.0 - smoothstep(0.0, 0.008, s.y));
    if (yc <= 0.0 && s.x > 0.999 && s.x < 1.0)
        return mix(texture2D(mSample0, s), incomingAtFragment(), 1.0 - smoothstep(0.999, 1.0, s.x));
    if (yc <= 0.0 && !inside(s))
        return incomingAtFragment();
    if (yc > 0.0)
        return texture2D(mSample0, uv);
    return antiAlias(texture2D(mSample0, s), vec4(0.0), distanceToEdge(s));
}

vec4 seeThroughWithShadow(float yc, vec2 uv, vec2 p)
{
    float shadow = (1.0 - 30.0 * distanceToEdge(p)) / 3.0;
    shadow = shadow < 0.0 ? 0.0 : shadow * amount;
    vec4 colour = seeThrough(yc, uv);
    colour.rgb -= shadow;
    return colour;
}

vec4 behindSurface(float yc, vec2 p)
{
    float ycBehind = -2.0 * cylinderRadius - yc;
    float hitAngle = acos(ycBehind / cylinderRadius) + 2.0 * kPi * amount - kPi;
    vec2 q = hitPoint(hitAngle, p);
    float shadow = 0.0;
    bool onPage = q.x >= 0.0 && q.y >= 0.0 && q.x <= 1.0 && q.y <= 1.0;
    if (ycBehind < 0.0 && onPage && (hitAngle < kPi || amount > 0.5)) {
        float falloff = -ycBehind / cylinderRadius;
        shadow = (1.0 - length(q - vec2(0.5)) / 0.71) * falloff * falloff * falloff * 0.5;
    }
    return vec4(incomingAtFragment().rgb - shadow, 1.0);
}

void main()
{
    float progress = u_global_time / u_total_time;
    amount = progress * (1.3 - (-0.16)) + (-0.16);
    cylinderRadius = 1.0 / (2.0 * kPi);
    vec2 uv = textureCoord;

    vec2 p = rotation(uv);
    float yc = p.y - amount;
    if (yc < -cylinderRadius) {
        gl_FragColor = behindSurface(yc, p);
        return;
    }
    if (yc > cylinderRadius) {
        gl_FragColor = texture2D(mSample0, uv);
        return;
    }
    float hitAngle = acos(yc / cylinderRadius) + 2.0 * kPi * amount - kPi;
    float wrapped = mod(hitAngle, 2.0 * kPi);
    if ((wrapped > kPi && amount < 0.5) || (wrapped > kPi / 2.0 && amount < 0.0)) {
        gl_FragColor = seeThrough(yc, uv);
        return;
    }
    p = hitPoint(hitAngle, p);
    if (!inside(p)) {
        gl_FragColor = seeThroughWithShadow(yc, uv, p);
        return;
    }

    vec4 page = texture2D(mSample0, p);
    float grey = (page.r + page.g + page.b) / 15.0
                 + 0.8 * (pow(1.0 - abs(yc / cylinderRadius), 0.2) / 2.0 + 0.5);
    vec4 back = vec4(grey, grey, grey, page.a);
    vec4 companion;
    if (yc < 0.0) {
        float falloff = -yc / cylinderRadius;
        float shadow = (1.0 - length(p - vec2(0.5)) / 0.71) * falloff * falloff * falloff * 0.5;
        companion = vec4(0.0, 0.0, 0.0, shadow);
    } else {
        companion = texture2D(mSample0, uv);
    }
    vec4 colour = antiAlias(back, companion, cylinderRadius - abs(yc));
    gl_FragColor = antiAlias(colour, seeThroughWithShadow(yc, uv, p), distanceToEdge(p));
}
