// An upright equilateral triangle of the picture, mirrored across its sides over the canvas.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
varying vec2 textureCoord;

const float kPi = 3.1415927;

vec2 correctCoord(vec2 q)
{
    return clamp(q, 0.0, 1.0);
}

float angleFrom(vec2 corner, vec2 p)
{
    return degrees(atan(p.y - corner.y, p.x - corner.x));
}

vec2 rot(vec2 corner, float distance, float degreesAngle)
{
    float a = degreesAngle * kPi / 180.0;
    return corner + distance * vec2(cos(a), sin(a));
}

void main()
{
    vec2 size = u_resolution;
    vec2 p = gl_FragCoord.xy;
    float baseY = 0.08333 * size.y;
    float halfBase = 0.8 * size.y * tan(30.0 * kPi / 180.0);
    vec2 top = vec2(0.5 * size.x, 0.88333 * size.y);
    vec2 left = vec2(0.5 * size.x - halfBase, baseY);
    vec2 right = vec2(0.5 * size.x + halfBase, baseY);
    float dT = distance(p, top);
    float dL = distance(p, left);
    float dR = distance(p, right);
    float aT = angleFrom(top, p);
    float aL = angleFrom(left, p);
    float aR = angleFrom(right, p);

    vec2 source = p;
    if (p.y <= top.y && aL > 60.0 && aL <= 120.0)
        source = rot(top, dT, aT + 60.0);
    else if (p.y <= top.y && aR > 60.0 && aR <= 120.0)
        source = rot(top, dT, aT - 60.0);
    else if (aT >= 0.0 && aT < 60.0)
        source = rot(top, dT, aT - 120.0);
    else if (aT >= 60.0 && aT < 120.0)
        source = rot(top, dT, aT + 180.0);
    else if (aT >= 120.0 && aT < 180.0)
        source = rot(top, dT, aT + 120.0);
    else if (aR >= 0.0 && aR < 60.0)
        source = rot(right, dR, aR + 120.0);
    else if (aR >= -60.0 && aR < 0.0)
        source = rot(right, dR, 120.0 - aR);
    else if (aR >= -120.0 && aR < -60.0)
        source = rot(left, dR, aR + 120.0);
    else if (aR >= -180.0 && aR < -120.0 && aL >= -60.0 && aL < 0.0)
        source = vec2(p.x, 2.0 * baseY - p.y);
    else if (aL >= -120.0 && aL < -60.0)
        source = rot(right, dL, aL - 120.0);
    else if (aL > -180.0 && aL < -120.0)
        source = rot(left, dL, -aL - 120.0);
    else if (aL > 120.0 && aL <= 181.0)
        source = rot(left, dL, aL - 120.0);
    gl_FragColor = texture2D(mSample0, correctCoord(source / size));
}
