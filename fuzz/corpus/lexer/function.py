def f(a, *b) -> None:
    return a ** 2 if a else [x for x in b]  # c
