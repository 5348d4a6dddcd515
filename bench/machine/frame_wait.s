; A program that waits for its frame as games do, in the way the byte at
; 0x0100 chooses, after a little work a frame (256 bytes to video memory,
; a tone): 0 HALT until the frame interrupt; 1 a jump to itself at 0x0018,
; reached by RST 18h, which the frame interrupt leaves by returning past
; the RST; 2 a flag the frame interrupt sets, read again and again
; (LD A,(nn) / OR A / JR Z).
        .org 0
        di
        ld sp,0xdff0
        im 1
        ld a,0x60
        out (0xbf),a
        ld a,0x81
        out (0xbf),a
        jp main

        .org 0x18
rst_wait:
        jp rst_wait

        .org 0x38
        push af
        in a,(0xbf)
        ld a,1
        ld (0xc001),a
        ld a,(mode)
        dec a
        jr z,past
        pop af
        ei
        reti
past:   pop af
        inc sp                  ; the return into the wait
        inc sp
        ei
        ret

        .org 0x66
        retn

        .org 0x100
mode:   .byte 0

main:   ei
        ld a,0x00
        out (0xbf),a
        ld a,0x40
        out (0xbf),a
        ld a,(0xc000)
        inc a
        ld (0xc000),a
        ld b,0
fill:   out (0xbe),a
        inc a
        djnz fill
        and 0x0f
        or 0x80
        out (0x7f),a
        xor a
        ld (0xc001),a
        ld a,(mode)
        or a
        jr nz,loop_wait
        halt
        jr main

loop_wait:
        dec a
        jr nz,flag_wait
        rst 0x18
        jr main

flag_wait:
        ld a,(0xc001)
        or a
        jr z,flag_wait
        jr main
