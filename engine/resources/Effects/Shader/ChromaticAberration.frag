// A pulsing split of red and blue sideways, driven by the frame clock.
uniform sampler2D mSample0;
uniform float u_global_time;
varying vec2 textureCoord;

void main()
{
    float T = u_global_time;
    float amount = (1.0 + sin(6.0 * T)) / 2.0 * (1.0 + 0.5 * sin(16.0 * T)) * (1.0 + 0.5 * sin(19.0 * T))
                   * (1.0 + 0.5 * sin(27.0 * T));
    amount = amount * amount * amount * 0.05;
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 colour = vec3(texture2D(mSample0, vec2(textureCoord.x + amount, textureCoord.y)).r, c.g,
                       texture2D(mSample0, vec2(textureCoord.x - amount, textureCoord.y)).b);
    gl_FragColor = vec4(colour * (1.0 - amount / 2.0), c.a);
}
