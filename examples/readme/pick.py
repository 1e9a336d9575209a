"""Which drawing does a 4 in gate valve get?"""
import kovra

defaults = kovra.Defaults.open("defaults.tbl")
print(defaults["VALVE"].pick(Type="Gate", Size=4))
