// Coloured pencil lines: each channel is lightened where no neighbour is brighter, so edges
// towards brighter neighbours stay as lines.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
varying vec2 textureCoord;

void main()
{
    vec2 pixel = 1.0 / u_resolution;
    vec3 m = texture2D(mSample0, textureCoord + vec2(pixel.x, 0.0)).rgb;
    vec3 e = vec3(0.0);
    for (int column = 0; column < 3; ++column) {
        for (int row = -1; row <= 1; ++row) {
            if (column == 1 && row == 0)
                continue;
            vec3 n = texture2D(mSample0, textureCoord + vec2(float(column), float(row)) * pixel).rgb;
            e = max(e, clamp(n - m, 0.0, 1.0));
        }
    }
    vec3 x = sqrt(255.0 * m) + 1.0;
    vec3 colour = m + (1.0 - m) * 1.4 * x / (2.0 * x + 255.0 * e);
    gl_FragColor = vec4(colour, texture2D(mSample0, textureCoord).a);
}
