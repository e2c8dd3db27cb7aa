def f(a, *b) -> None:
    return a.b ** 2 + 0x_1F  # c

x = 1_000.5e-3j
y = rb"x" f'{a}' '''doc
'''
