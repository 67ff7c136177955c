# Reads raw 32-bit float mono samples from stdin and prints the frame count and
# the strongest frequency of the middle second (Hann window, zero-padded FFT,
# parabolic peak interpolation).
import sys

import numpy as np

rate = float(sys.argv[1])
samples = np.frombuffer(sys.stdin.buffer.read(), dtype="<f4").astype(np.float64)
frames = len(samples)
span = min(frames, int(rate))
begin = (frames - span) // 2
window = samples[begin:begin + span] * np.hanning(span)
size = 16 * (1 << int(np.ceil(np.log2(span))))
power = np.abs(np.fft.rfft(window, size))
peak = int(np.argmax(power[1:-1])) + 1
a, b, c = np.log(power[peak - 1:peak + 2] + 1e-30)
offset = 0.5 * (a - c) / (a - 2 * b + c)
print(frames, (peak + offset) * rate / size)
