// Cuts a crop rectangle (source pixels, origin top-left) out of a picture of oriWidth x
// oriHeight; the target is the crop's size. Without a source size the input passes through.
uniform sampler2D mSample0;
uniform float u_first;
uniform float u_posX;
uniform float u_posY;
uniform float u_cropWidth;
uniform float u_cropHeight;
uniform float u_oriWidth;
uniform float u_oriHeight;
varying vec2 textureCoord;

void main()
{
    if (u_oriWidth > 0.0 && u_oriHeight > 0.0) {
        float i = gl_FragCoord.x + u_posX;
        float j = gl_FragCoord.y + u_oriHeight - u_cropHeight - u_posY;
        vec2 uv;
        if (u_first == 1.0)
            uv = vec2(i / u_oriWidth, 1.0 - j / u_oriHeight);
        else
            uv = vec2(i / u_oriWidth, j / u_oriHeight);
        gl_FragColor = texture2D(mSample0, uv);
    } else {
        gl_FragColor = texture2D(mSample0, textureCoord);
    }
}
