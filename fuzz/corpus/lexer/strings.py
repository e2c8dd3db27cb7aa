s = rb'x' + f"{a!r}" + u'\'' + '''multi
line''' + 'open
x = """never closed
