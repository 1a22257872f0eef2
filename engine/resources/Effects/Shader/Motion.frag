// Pan and zoom of a clip's picture. u_id picks the direction (the motion id's last digits).
// Full-frame mode (no placement): a window 1/1.5 of the canvas slides across the picture, or the
// picture zooms about the centre. Placed mode (the picture's box on the canvas is known): the
// canvas-sized layer holding the picture slides in from outside to its place, or grows.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
uniform int u_id;
uniform float u_pos_x;
uniform float u_pos_y;
uniform float u_width;
uniform float u_height;
varying vec2 textureCoord;

const float kScale = 1.5;

bool isLeftPan() { return u_id == 50 || u_id == 53 || u_id == 61; }
bool isRightPan() { return u_id == 52 || u_id == 55 || u_id == 57; }
bool isUpPan() { return u_id == 50 || u_id == 51 || u_id == 52; }
bool isDownPan() { return u_id == 53 || u_id == 54 || u_id == 55; }

vec4 zoom(float scale, vec2 frag, vec2 size)
{
    vec2 centred = frag - size / 2.0;
    if (abs(centred.y) < size.y * scale / 2.0 && abs(centred.x) < size.x * scale / 2.0)
        return texture2D(mSample0, (centred / scale + size / 2.0) / size);
    return vec4(0.0);
}

vec4 fullFramePan(float p, vec2 frag, vec2 size)
{
    vec2 travel = size * (kScale - 1.0) / kScale;
    vec2 offset = travel / 2.0;
    if (isLeftPan())
        offset.x = travel.x * p;
    else if (isRightPan())
        offset.x = travel.x * (1.0 - p);
    if (isUpPan())
        offset.y = travel.y * (1.0 - p);
    else if (isDownPan())
        offset.y = travel.y * p;
    return texture2D(mSample0, (frag / kScale + offset) / size);
}

vec4 placedPan(float p, vec2 frag, vec2 size)
{
    float q = 1.0 - p;
    vec2 uv = textureCoord;
    bool horizontal = isLeftPan() || isRightPan();
    bool vertical = isUpPan() || isDownPan();
    bool clearX = false;
    bool clearY = false;
    if (isLeftPan()) {
        uv.x -= q * (size.x - u_pos_x) / size.x;
        clearX = frag.x <= q * (size.x - u_pos_x);
    } else if (isRightPan()) {
        uv.x += q * (u_pos_x + u_width) / size.x;
        clearX = frag.x >= q * (size.x - u_pos_x - u_width) + p * size.x;
    }
    if (isUpPan()) {
        uv.y += q * (size.y - u_pos_y) / size.y;
        clearY = frag.y >= q * u_pos_y + p * size.y;
    } else if (isDownPan()) {
        uv.y -= q * (u_height + u_pos_y) / size.y;
        // The layer's lower edge, as it rises from below the canvas.
        clearY = frag.y <= q * (u_pos_y + u_height);
    }
    bool cleared = horizontal && vertical ? clearX && clearY : clearX || clearY;
    if (cleared)
        return vec4(0.0);
    return texture2D(mSample0, uv);
}

void main()
{
    float p = u_global_time / u_total_time;
    vec2 size = u_resolution;
    vec2 frag = gl_FragCoord.xy;
    bool placed = u_width > 0.0 && u_height > 0.0;
    if (u_id == 63)
        gl_FragColor = zoom(placed ? p / 2.0 + 0.5 : p / 2.0 + 1.0, frag, size);
    else if (u_id == 71)
        gl_FragColor = zoom((1.0 - p) / 2.0 + 1.0, frag, size);
    else if (placed)
        gl_FragColor = placedPan(p, frag, size);
    else
        gl_FragColor = fullFramePan(p, frag, size);
}
