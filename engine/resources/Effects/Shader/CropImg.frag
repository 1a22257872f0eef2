// Draws the crop rectangle (source pixels, origin top-left) of a picture of oriWidth x
// oriHeight over the whole rectangle being drawn, whatever its size. Without a source size the
// input passes through.
uniform sampler2D mSample0;
uniform float u_first;
uniform float u_posX;
uniform float u_posY;
uniform float u_cropWidth;
uniform float u_cropHeight;
uniform float u_oriWidth;
uniform float u_oriHeight;
varying vec2 textureCoord;
varying vec2 texCoord;

void main()
{
    if (u_oriWidth > 0.0 && u_oriHeight > 0.0) {
        // texCoord runs from 0 to 1 over the drawn rectangle, its y upwards.
        float column = u_posX + texCoord.x * u_cropWidth;
        float rowFromTop = u_posY + (1.0 - texCoord.y) * u_cropHeight;
        // A picture uploaded top row first has its top at 0; a rendered one at 1.
        float v = u_first == 1.0 ? rowFromTop / u_oriHeight : 1.0 - rowFromTop / u_oriHeight;
        gl_FragColor = texture2D(mSample0, vec2(column / u_oriWidth, v));
    } else {
        gl_FragColor = texture2D(mSample0, textureCoord);
    }
}
